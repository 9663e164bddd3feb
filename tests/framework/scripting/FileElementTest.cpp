/*
 * Two files are opened as documents without windows, and the file element inside each document is
 * then addressed by specifier. Most checks send get and set events to the program itself and look
 * at the answer, so resolution, dispatch and reply are all exercised. Others resolve directly
 * inside a CAppleEvent scope to look at the element object. Renaming is checked on disk as well as
 * through the answers.
 */
#include <gtest/gtest.h>

#include "AppEventsFixture.h"
#include "ScriptFixture.h"
#include "framework/documents/DocumentClassIds.h"
#include "framework/scripting/CFileElement.h"

namespace file_element_test {

constexpr DescType kClassDocument = FourCC("docu");
constexpr DescType kClassFile = FourCC("file");
constexpr DescType pStationery = FourCC("pspd");

// Means "file 1 of document doc", where the null container stands for the application.
AEDesc FileOfDoc(long doc) {
  return Spec(kClassFile, Spec(kClassDocument, AEDesc{}, plat::formAbsolutePosition, LongDesc(doc)),
              plat::formAbsolutePosition, LongDesc(1));
}

class FileElementTest : public AppEventsTest {
 protected:
  void SetUp() override {
    AppEventsTest::SetUp();
    // Set before the loop below, since that is where the documents are opened.
    events->withWindows = false;
    // The order counts: a.txt becomes document 1 and b.txt document 2, and the tests rely on those
    // numbers.
    for (const char* name : {"a.txt", "b.txt"}) {
      plat::FSSpec spec = MakeFile(name);
      events->OpenDocument(&spec, FourCC("TEXT"));
    }
  }
  SelfAnswer GetData(AEDesc specifier) {
    SelfEvent get(kAECoreSuite, kAEGetData);
    get.PutDesc(plat::keyDirectObject, specifier);
    SelfAnswer answer;
    get.Send(&answer);
    return answer;
  }
  template <typename T>
  SelfAnswer SetData(AEDesc specifier, DescType type, const T* data, long size) {
    SelfEvent set(kAECoreSuite, kAESetData);
    set.PutDesc(plat::keyDirectObject, specifier);
    set.Put(keyAEData, type, data, size);
    SelfAnswer answer;
    set.Send(&answer);
    return answer;
  }
  static std::string Text(SelfAnswer& a) {
    // Zeroed and one byte larger than the limit passed on, so 255 characters still end in a
    // terminator.
    char text[256] = {};
    CAppleEventObject::GetDescStr(a.direct.ptr(), text, 255);
    return text;
  }
};

TEST_F(FileElementTest, TheFileOfADocumentIsItsFileInsideIt) {
  // Stays open to the end of the test, because the resolved file element is used down to the last
  // check.
  CAppleEvent scope;
  DescHolder spec(FileOfDoc(2)), token;
  CAppleEventObject::Resolve(spec.ptr(), token.ptr());
  CAppleEventObject* element = CAppleEventObject::TokenToPtr(token.ptr());
  ASSERT_NE(element->GetBasedOn(kClassCFileElement), nullptr);
  EXPECT_EQ(element->GetClassID(), kClassFile);
  EXPECT_EQ(element->GetDefaultType(), FourCC("obj "));
  Str255 name;
  element->GetElementName(name);
  EXPECT_EQ(plat::PStringView(name), "b.txt");
  CDocument* second = static_cast<CDocument*>(events->GetLastDirector());
  // The document is cast to its CAppleEventObject base before the comparison, as that base may lie
  // at another address than the CDocument.
  EXPECT_EQ(element->GetContainer(), static_cast<CAppleEventObject*>(second));
}

TEST_F(FileElementTest, NameClassAndStationeryAreAnswered) {
  SelfAnswer name = GetData(PropertySpec(pName, FileOfDoc(1)));
  ASSERT_EQ(name.code, 0);
  EXPECT_EQ(Text(name), "a.txt");

  SelfAnswer cls = GetData(PropertySpec(FourCC("pcls"), FileOfDoc(1)));
  ASSERT_EQ(cls.code, 0);
  DescType answered = 0;
  // The answer is a class code, so its bytes are copied out as they are.
  CAppleEventObject::GetDescData(cls.direct.ptr(), &answered, sizeof answered);
  EXPECT_EQ(answered, kClassFile);

  SelfAnswer stationery = GetData(PropertySpec(pStationery, FileOfDoc(1)));
  ASSERT_EQ(stationery.code, 0);
  EXPECT_EQ(stationery.direct.get().descriptorType, plat::typeBoolean);
  EXPECT_FALSE(CAppleEventObject::GetDescBoolean(stationery.direct.ptr()));
}

TEST_F(FileElementTest, OnlyTheNameCanBeSet) {
  // The value is valid and of the right type, so the refusal concerns the property and not the
  // data.
  const Boolean yes = true;
  EXPECT_EQ(SetData(PropertySpec(pStationery, FileOfDoc(1)), plat::typeBoolean, &yes, sizeof yes).code,
            kAEErrEventNotHandled);
  SelfAnswer name = GetData(PropertySpec(pName, FileOfDoc(1)));
  EXPECT_EQ(Text(name), "a.txt");
}

TEST_F(FileElementTest, SettingTheNameRenamesTheDocumentAndItsFile) {
  struct Case {
    std::string name;
    short code;
    const char* after;  // the file of document 1 afterwards
  };
  // The rows run in order on one document. The first renames it, and the three that follow must
  // fail and leave "renamed.txt" in place: a name that leads out of the folder, a name the other
  // document's file already has, and one of 256 characters, one more than a Pascal string holds.
  const Case cases[] = {
      {"renamed.txt", 0, "renamed.txt"},
      {"../outside.txt", plat::bdNamErr, "renamed.txt"},
      {"b.txt", plat::dupFNErr, "renamed.txt"},
      {std::string(256, 'n'), plat::bdNamErr, "renamed.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20));
    SelfAnswer answer =
        SetData(PropertySpec(pName, FileOfDoc(1)), plat::typeChar, c.name.data(), long(c.name.size()));
    EXPECT_EQ(answer.code, c.code);
    // Asks the document for its name, not the file element, to show that the two were renamed
    // together.
    SelfAnswer name = GetData(PropertySpec(pName, Spec(kClassDocument, AEDesc{}, plat::formAbsolutePosition,
                                                       LongDesc(1))));
    EXPECT_EQ(Text(name), c.after);
    EXPECT_TRUE(fs::exists(folder / c.after));
  }
  // The old name is gone, so the file was moved and not copied, and nothing was written to the
  // parent folder.
  EXPECT_FALSE(fs::exists(folder / "a.txt"));
  EXPECT_FALSE(fs::exists(folder.parent_path() / "outside.txt"));
}

TEST_F(FileElementTest, TokensForTheSameFileCompareEqual) {
  CAppleEvent scope;
  DescHolder first(FileOfDoc(1)), again(FileOfDoc(1)), other(FileOfDoc(2));
  DescHolder t1, t2, t3;
  CAppleEventObject::Resolve(first.ptr(), t1.ptr());
  CAppleEventObject::Resolve(again.ptr(), t2.ptr());
  CAppleEventObject::Resolve(other.ptr(), t3.ptr());
  CAppleEventObject* a = CAppleEventObject::TokenToPtr(t1.ptr());
  CAppleEventObject* b = CAppleEventObject::TokenToPtr(t2.ptr());
  CAppleEventObject* c = CAppleEventObject::TokenToPtr(t3.ptr());
  // Each resolution makes its own element object, so equality has to rest on the file meant and
  // not on the address.
  EXPECT_NE(a, b);
  EXPECT_TRUE(a->EqualObject(b));
  EXPECT_FALSE(a->EqualObject(c));
  // The document and its file are different objects to a script, and comparing with null answers
  // false rather than failing.
  EXPECT_FALSE(a->EqualObject(a->GetContainer()));
  EXPECT_FALSE(a->EqualObject(nullptr));
}

TEST_F(FileElementTest, AnUntitledDocumentHasNoFile) {
  // Becomes document 3, after the two opened in SetUp. Asking for its file must give an error, not
  // an empty name.
  events->CreateDocument();
  SelfAnswer answer = GetData(PropertySpec(pName, FileOfDoc(3)));
  EXPECT_NE(answer.code, 0);
}

}  // namespace file_element_test
